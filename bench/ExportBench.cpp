// Times the spreadsheet export of the every-bill list on a large database, with the resident
// memory before and the peak resident memory of the process after, against the floor: the
// same cells, read into memory before the clock starts, written by the workbook library alone
// in its constant-memory mode.
//   tevrano-bench-export DATABASE [FOLDER]
//   tevrano-bench-export --server "host=… dbname=… user=…" [FOLDER]
// A file is copied into FOLDER (a temporary folder when none is given) and the copy is opened,
// so the file given is never written; a server's database is read as it is (the export writes
// nothing into it) and the spreadsheet is written into FOLDER. Run it once per database: the peak is the
// process's own. The floor runs after the export, so the export's peak is its own; the two
// workbooks are compared entry by entry (the checksums of their zip entries, the creation time
// aside), which tells that the floor wrote the very cells the export wrote.

#include "app/Forms.h"
#include "app/MainForm.h"
#include "app/ShareDM.h"
#include "bench/BenchApp.h"
#include "domain/Reports.h"
#include "domain/SheetWriter.h"
#include "reports/ReportLists.h"
#include "ui/Globals.h"
#include "ui/GridExport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

// Each entry of a zip file with the checksum and size of its content, read from the central
// directory at the end of the file; empty when the file is no zip.
std::map<QByteArray, QByteArray> ZipEntries(const QString& path) {
    std::map<QByteArray, QByteArray> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return entries;
    const qint64 tail = std::min<qint64>(f.size(), 65536 + 22);
    f.seek(f.size() - tail);
    const QByteArray end = f.read(tail);
    auto u16 = [](const QByteArray& b, qsizetype at) {
        return uint(uchar(b[at])) | uint(uchar(b[at + 1])) << 8;
    };
    auto u32 = [&](const QByteArray& b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; };
    const qsizetype record = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (record < 0 || record + 22 > end.size()) return entries;
    f.seek(u32(end, record + 16));
    const QByteArray directory = f.read(u32(end, record + 12));
    for (qsizetype at = 0;
         at + 46 <= directory.size() && directory.mid(at, 4) == QByteArray("PK\x01\x02", 4);) {
        const uint name = u16(directory, at + 28);
        entries[directory.mid(at + 46, name)] = directory.mid(at + 16, 4) + directory.mid(at + 24, 4);
        at += 46 + name + u16(directory, at + 30) + u16(directory, at + 32);
    }
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise (under Xvfb the progress window can be looked at).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int next = 0;
    const QString target = bench::TargetFromArguments(args, &next);
    if (target.isEmpty()) {
        std::fprintf(stderr, "usage: tevrano-bench-export DATABASE|--server CONNECTION [FOLDER]\n");
        return 2;
    }
    const bool server = bench::IsServerTarget(target);
    QTemporaryDir scratch;
    const QString folder = args.size() > next ? args[next] : scratch.path();
    QDir().mkpath(folder);
    const QString copy = server ? target : folder + u"/bench-copy.mdb"_s;
    if (!server) {
        QFile::remove(copy);
        if (!QFile::copy(target, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(target));
            return 1;
        }
    }

    bench::BenchUi ui;
    ui.saveTarget = folder + u"/业务报表.xlsx"_s;
    const bench::BenchForms forms(ui);
    CurrentRole = u"总经理"_s;
    bench::UseEngineOf(ShareDM->ADOConnection1, copy);
    if (!ShareDM->ADOConnection1.Open(copy)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(ShareDM->ADOConnection1.LastError()));
        return 1;
    }
    FormMain->SetWorkingDate(QDate(2026, 12, 10));
    FormMain->PageControl1->setCurrentIndex(TFormMain::BillReportPage);
    FormMain->RunBillReport(ListRequest{ListRequest::BillSearch{}});
    auto* bills = static_cast<BillReportList*>(FormMain->BillReport);
    const int rows = bills->DBGridEh2->RowCount();
    std::printf("%s: every-bill list, %d rows; rss before the export %.1f MB, peak so far %.1f MB\n",
                qUtf8Printable(server ? u"server"_s : QFileInfo(target).fileName()), rows,
                bench::StatusMb("VmRSS:"), bench::StatusMb("VmHWM:"));
    QElapsedTimer t;
    t.start();
    const QString written = ExportGridToExcel(bills->DBGridEh2);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("  export: %.2f s (%.0f rows/s), file %.1f MB, rss after %.1f MB, peak %.1f MB%s\n", seconds,
                rows / seconds, double(QFileInfo(written).size()) / 1048576.0, bench::StatusMb("VmRSS:"),
                bench::StatusMb("VmHWM:"), written.isEmpty() ? "  (NOT WRITTEN)" : "");
    if (written.isEmpty()) return 1;

    // The floor: the same cells held in memory, then written by the library alone.
    const QString alone = folder + u"/业务报表-floor.xlsx"_s;
    const SheetRequest request = GridSheetRequest(*bills->DBGridEh2, alone);
    double floorSeconds = 0;
    bool floorWritten = false;
    {
        t.restart();
        const SheetCells cells = ReadSheetCells(*bills->DBGridEh2->Source(), request);
        std::printf("  the same cells read into memory for the floor (not timed in it): %.2f s\n",
                    double(t.nsecsElapsed()) / 1e9);
        t.restart();
        floorWritten = WriteSheetCells(cells, request, alone);
        floorSeconds = double(t.nsecsElapsed()) / 1e9;
    }
    std::map<QByteArray, QByteArray> exported = ZipEntries(written), floor = ZipEntries(alone);
    exported.erase("docProps/core.xml");
    floor.erase("docProps/core.xml");
    const bool same = !exported.empty() && exported == floor;
    std::printf("  the library alone: %.2f s, file %.1f MB%s; export / the library alone: %.2fx; the same "
                "cells: %s\n",
                floorSeconds, double(QFileInfo(alone).size()) / 1048576.0,
                floorWritten ? "" : "  (NOT WRITTEN)", seconds / floorSeconds, same ? "yes" : "NO");
    ShareDM->ADOConnection1.Close();
    QFile::remove(written);
    QFile::remove(alone);
    if (!server) QFile::remove(copy);
    return floorWritten && same ? 0 : 1;
}
