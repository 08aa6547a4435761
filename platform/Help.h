#pragma once

// The program's help: a document delivered with the program, opened at its
// contents or at the topic of a context number.
class Help {
public:
    virtual ~Help() = default;

    virtual void ShowContents() = 0;
    virtual void ShowContext(int context) = 0;

    static constexpr int SettingContext = 2;        // the Setting dialog
    static constexpr int MainWindowContext = 4;     // the main window
    static constexpr int PagingSequenceContext = 7; // paging-sequence examples
    static constexpr int DeliveryContext = 8;       // the Delivery dialog: the channels
    static constexpr int TapContext = 9;            // paging through a paging terminal (TAP)
    static constexpr int SmsContext = 10;           // paging by text message (SMS)
    static constexpr int ScheduleContext = 11;      // the Schedule dialog: late, retried, woken
    static constexpr int WctpContext = 12;          // paging through the carrier's WCTP server
    static constexpr int SnppContext = 13;          // paging through the carrier's SNPP server
};
