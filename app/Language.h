#pragma once

class QLocale;
class QWidget;

// Chinese of any region keeps the Chinese interface.
bool keepsChinese(const QLocale& locale);

// Queues a switch to English unless the system language keeps Chinese; it
// runs once the window's initialisation has returned.
void chooseStartLanguage(QWidget& dialog);

// Flips the interface language: texts, title, defaults, lists, controls and
// the picture list's status, followed by a preview.
void switchLanguage(QWidget& dialog);
