#include "dispatch/DialCommands.h"

QStringList DialCommands(const PagingSplice& splice) {
    QStringList commands{QStringLiteral("AT")};
    for (qsizetype offset = 0; offset < splice.DialText.size(); offset += DialCommand::ChunkLength)
        commands.append(splice.DialPrefix + splice.DialText.mid(offset, DialCommand::ChunkLength) +
                        u';');
    commands.append(QStringLiteral("ATH"));
    return commands;
}

namespace DialCommand {

qsizetype countOf(const PagingSplice& splice) {
    return (splice.DialText.size() + ChunkLength - 1) / ChunkLength;
}

QString pageProblem(const PagingSplice& splice) {
    const qsizetype count = countOf(splice);
    if (count <= MostPerPage)
        return QString();
    return QStringLiteral("the page needs %1 dial commands; one page takes at most %2 (of %3 "
                          "dial characters each)")
        .arg(count)
        .arg(MostPerPage)
        .arg(ChunkLength);
}

} // namespace DialCommand
