#pragma once

// Every setting but the text colour back to its default in the current language.
void applyDefaultSettings();
