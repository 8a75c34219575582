#pragma once

// The process-wide settings that reading and writing pictures rely on. Each
// main() calls this once, before any picture is read or written; so does
// each test program that reads or writes pictures.
void preparePictureProcess();
