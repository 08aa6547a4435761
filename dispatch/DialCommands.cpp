#include "DialCommands.h"

QStringList DialCommands(const PagingSplice& splice) {
    QStringList commands{QStringLiteral("AT")};
    for (qsizetype offset = 0; offset < splice.DialText.size(); offset += DialCommand::ChunkLength)
        commands.append(splice.DialPrefix + splice.DialText.mid(offset, DialCommand::ChunkLength) +
                        u';');
    commands.append(QStringLiteral("ATH"));
    return commands;
}
