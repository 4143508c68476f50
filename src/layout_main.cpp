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
    QStringList gardes;
    const platform::Status status = dispose_dossier_programme(args.at(1), &gardes);
    if (!status.ok()) {
        std::fprintf(stderr, "velmora-layout: %s\n", status.description().toLocal8Bit().constData());
        return 1;
    }
    // Said once: the next install keeps them without a word while they stay as they are.
    if (!gardes.isEmpty())
        std::printf("velmora-layout: gardés tels que l'école les a modifiés : %s\n",
                    gardes.join(QStringLiteral(", ")).toLocal8Bit().constData());
    return 0;
}
