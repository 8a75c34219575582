#pragma once

// Stands in for the window while the worker runs: answers questions from a
// script (No once it runs out), records every call, lets a test act at the
// moment a status shows or a conversion ends, and waits for the worker only
// within a bound, so that a worker that hangs fails the test instead of
// hanging it.

#include "imaging/PicturePipeline.h"
#include "job/WorkerHost.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct HostCall {
    enum Kind { Status, Question, OpenFolder, Preview, ConversionEnded };
    Kind kind;
    QString text;
    QString caption = {};
    QString details = {};  // of a completion question: the failed pictures
};

using CallLog = std::vector<HostCall>;

class RecordingHost : public WorkerHost {
public:
    // Generous: the slowest machine converts a few small pictures well within it.
    static constexpr std::chrono::seconds patience{60};

    void setStatus(const QString& text) override
    {
        record({HostCall::Status, text});
        runHook(onStatus_, text);
    }
    bool askYesNo(const QString& text, const QString& caption) override { return ask(text, caption, {}); }
    bool askCompletion(const QString& text, const QString& caption, const QString& failures) override
    {
        return ask(text, caption, failures);
    }
    void openFolder(const QString& folder) override { record({HostCall::OpenFolder, folder}); }
    void showPreview(const PreviewPictures& preview) override
    {
        {
            std::lock_guard lock(mutex_);
            lastPreview_ = preview;
        }
        record({HostCall::Preview, {}});
    }
    void conversionEnded() override
    {
        record({HostCall::ConversionEnded, {}});
        runHook(onConversionEnded_, {});
    }

    void answer(std::initializer_list<bool> answers)
    {
        std::lock_guard lock(mutex_);
        answers_.insert(answers_.end(), answers);
    }
    // Run on the worker thread, after the call was recorded.
    void onStatus(std::function<void(const QString&)> hook) { setHook(onStatus_, std::move(hook)); }
    void onConversionEnded(std::function<void()> hook)
    {
        setHook(onConversionEnded_, [hook = std::move(hook)](const QString&) { hook(); });
    }

    CallLog calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    PreviewPictures lastPreview() const
    {
        std::lock_guard lock(mutex_);
        return lastPreview_;
    }
    // False when the worker did not get there within patience.
    bool waitUntil(const std::function<bool(const CallLog&)>& reached)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return reached(calls_); });
    }

private:
    using Hook = std::function<void(const QString&)>;

    bool ask(const QString& text, const QString& caption, const QString& details)
    {
        record({HostCall::Question, text, caption, details});
        std::lock_guard lock(mutex_);
        if (answers_.empty())
            return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void setHook(Hook& chosen, Hook hook)
    {
        std::lock_guard lock(mutex_);
        chosen = std::move(hook);
    }

    void runHook(const Hook& chosen, const QString& text)
    {
        Hook hook;
        {
            std::lock_guard lock(mutex_);
            hook = chosen;
        }
        if (hook)
            hook(text);
    }

    void record(HostCall call)
    {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    CallLog calls_;
    std::deque<bool> answers_;
    Hook onStatus_;
    Hook onConversionEnded_;
    PreviewPictures lastPreview_;
};

inline QStringList textsOf(const CallLog& calls, HostCall::Kind kind)
{
    QStringList texts;
    for (const HostCall& call : calls) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}

inline int countOf(const CallLog& calls, HostCall::Kind kind)
{
    return int(std::count_if(calls.begin(), calls.end(), [kind](const HostCall& call) { return call.kind == kind; }));
}

// For waitUntil: at least count calls of the kind.
inline auto callsOf(HostCall::Kind kind, int count = 1)
{
    return [kind, count](const CallLog& calls) { return countOf(calls, kind) >= count; };
}

// Calls made after the first call that matches.
inline CallLog callsAfter(const CallLog& calls, HostCall::Kind kind, const QString& text)
{
    auto found = std::find_if(calls.begin(), calls.end(),
                              [&](const HostCall& call) { return call.kind == kind && call.text == text; });
    return found == calls.end() ? CallLog() : CallLog(found + 1, calls.end());
}
