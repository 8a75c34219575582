#pragma once

#include "app/WindowHost.h"

#include <QDialog>

// The program's one window: every setting, the two preview boxes and the
// status line. Building it starts the preview canvas and the worker; closing
// it saves the settings and ends both.
class MainDialog : public QDialog {
public:
    MainDialog();
    ~MainDialog() override;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void shutDown();

    WindowHost host_;
    bool shutDown_ = false;
};
