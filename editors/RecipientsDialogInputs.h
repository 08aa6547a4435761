#pragma once

#include <QString>

class MessageBoxes;
class PageSender;
class SettingStorage;

// What the Recipients dialog works on: the recipient book's file (every
// change goes through RecipientBook::edit on it), the settings storage the
// addresses are checked against, the run's page sender for a test page to
// one recipient, and the message boxes.
struct RecipientsDialogInputs {
    QString BookPath;              // RecipientBook::userPath() in the program
    const SettingStorage& Storage; // the checks of an address
    PageSender& Sender;            // SendPage for Test, to the selected recipient
    MessageBoxes& Boxes;           // refusals, questions and the test's outcome
};
