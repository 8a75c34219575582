#pragma once

// Starts the real window the way the program does, in a fresh empty folder
// that is the current directory for as long as the window lives.

#include "app/DemoPicture.h"
#include "app/DialogTemplate.h"
#include "app/MainDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

class AppWindowFixture {
public:
    // Call before start() to put files into the folder first.
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString folder() const { return folder_.path(); }

    // Writes the demonstration picture and opens the window; returns once the
    // first paint has filled the controls.
    void start()
    {
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        writeDemoPicture();
        window_ = std::make_unique<MainDialog>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_COMPARE(lineEdit(idWidth)->text(), QStringLiteral("160"));
    }

    // Closes the window (as the close box does) and leaves the folder.
    void finish()
    {
        window_.reset();
        if (!previousFolder_.isEmpty())
            QDir::setCurrent(previousFolder_);
    }

    ~AppWindowFixture() { finish(); }

    MainDialog& window() { return *window_; }
    template <class T>
    T* control(ControlId id) const
    {
        T* widget = ::control<T>(*window_, id);
        if (!widget)
            qFatal("no control %d of the asked kind", id);
        return widget;
    }
    QLineEdit* lineEdit(ControlId id) const { return control<QLineEdit>(id); }
    QString textOf(ControlId id) const { return control<QAbstractButton>(id)->text(); }

    // The worker's question box, once it is up.
    QMessageBox* waitForQuestion()
    {
        QMessageBox* box = nullptr;
        const auto visibleQuestion = [&] {
            box = window_->findChild<QMessageBox*>();
            return box && box->isVisible();
        };
        if (!QTest::qWaitFor(visibleQuestion))
            return nullptr;
        return box;
    }

private:
    QTemporaryDir folder_;
    QString previousFolder_;
    std::unique_ptr<MainDialog> window_;
};

// Runs handle on the modal dialog that the next action opens, from inside
// that dialog's own event loop.
inline void onNextModalDialog(std::function<void(QWidget*)> handle)
{
    QMetaObject::invokeMethod(
        qApp,
        [handle] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                qFatal("no modal dialog opened");
            handle(modal);
        },
        Qt::QueuedConnection);
}

// Starts the test program with the system language set, as a user's session would.
#define LUMO_APP_TEST_MAIN(TestClass, language)                                                                  \
    int main(int argc, char** argv)                                                                             \
    {                                                                                                           \
        qputenv("LANG", language);                                                                              \
        qputenv("LC_ALL", language);                                                                            \
        QApplication application(argc, argv);                                                                   \
        TestClass test;                                                                                         \
        return QTest::qExec(&test, argc, argv);                                                                 \
    }
