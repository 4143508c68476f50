// Lays out a program folder for the installer: velmora-layout FOLDER.
#include "frame/program_layout.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora-layout FOLDER\n");
        return 2;
    }
    const platform::Status status = dispose_dossier_programme(args.at(1));
    if (!status.ok()) {
        std::fprintf(stderr, "velmora-layout: %s\n", status.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
