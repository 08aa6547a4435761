#pragma once

#include <QIcon>
#include <QString>
#include <array>

// The main window's 16 x 16 pictures of the recurring kinds, keyed "Weekly",
// "Monthly" and "Yearly" as pictures 1 to 3: a day-list row's icon number
// (its ScheduleKind) picks the picture; a Once row (0) has none.
class ImageList {
public:
    ImageList();

    int count() const { return int(m_pictures.size()); }
    // Picture 1 to 3; an empty icon for any other number.
    QIcon picture(int index) const;
    // The key of picture 1 to 3 ("Weekly", "Monthly", "Yearly"), else empty.
    static QString key(int index);

private:
    std::array<QIcon, 3> m_pictures;
};
