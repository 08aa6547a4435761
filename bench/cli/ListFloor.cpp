// The floor of listing a day on the command line: a bare QCoreApplication
// that reads one day file ("hh:mm","MESSAGE" records ended by CR LF), sorts
// the records by time (stable, as the day list keeps equal times in file
// order) and prints a line each, as --list prints them. Nothing else: no
// settings, no other day files, no checks beyond splitting the records.
//   tq-list-floor DAYFILE
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdio>

namespace {

struct Record {
    QByteArray time;
    QByteArray message;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tq-list-floor DAYFILE\n", stderr);
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    QList<Record> records;
    for (const QByteArray& line : bytes.split('\n')) {
        // "hh:mm","MESSAGE"\r
        const qsizetype comma = line.indexOf("\",\"");
        if (comma < 1)
            continue;
        const qsizetype end = line.lastIndexOf('"');
        records.append({line.mid(1, comma - 1), line.mid(comma + 3, end - comma - 3)});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.time < b.time; });
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (const Record& record : records)
        out += "once      " + record.time + "  " + record.message + '\n';
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
