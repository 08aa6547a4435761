#pragma once

#include <QString>
#include <QStringList>

class RecipientBook;
typedef struct icalcomponent_impl icalcomponent;

// An item's recipients as the attendees of its event, and back. Each
// recipient or group is an ATTENDEE named by CN; a mail recipient's address
// is its mailto: URI, anyone else's an URN made of the program's name and
// theirs, as RFC 5545 wants a URI there. An event with attendees names the
// program as its ORGANIZER, which such an event must have.
namespace EventRecipients {

// Adds an ATTENDEE for each of `names` (the item's third field, split) to the event.
void write(icalcomponent* event, const QStringList& names, const RecipientBook& book);

struct Mapped {
    QStringList names;   // the recipients and groups the attendees are, in their order
    QStringList skipped; // each attendee that is none of them, as the event names it
};

// The event's attendees as recipients and groups of the book: by name (CN,
// or the program's own URN), or a mail recipient by its address.
Mapped read(icalcomponent* event, const RecipientBook& book);

} // namespace EventRecipients
