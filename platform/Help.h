#pragma once

#include <QString>

// The program's help: a document delivered with the program, opened at its
// contents, at the topic of a context number, or at a topic by its name in
// the document (the delivery channels' topics, which the channels' own
// descriptions name).
class Help {
public:
    virtual ~Help() = default;

    virtual void ShowContents() = 0;
    virtual void ShowContext(int context) = 0;
    virtual void ShowTopic(const QString& topic) = 0;

    static constexpr int SettingContext = 2;        // the Setting dialog
    static constexpr int MainWindowContext = 4;     // the main window
    static constexpr int PagingSequenceContext = 7; // paging-sequence examples
    static constexpr int ScheduleContext = 11;      // the Schedule dialog: late, retried, woken
};
