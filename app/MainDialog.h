#pragma once

#include "app/WindowHost.h"
#include "job/JobWorker.h"

#include <QDialog>

#include <optional>

// The program's one window: every setting, the two preview boxes and the
// status line. Building it starts its worker; closing it saves the settings
// and ends the worker.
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
    std::optional<JobWorker> worker_;  // after host_, so that it ends first
    bool shutDown_ = false;
};
