// Build step: the declaration tables' layouts (declaration/layouts/zep, the
// readable XML form of the dataset files) in the platform's binary form, as
// the programs compile them in (":/layouts/zep"):
//
//     zepCompileLayouts <output folder> <layout.xml>...
//
// writes each file under its own name into the output folder. The programs
// read the layouts at every open of the archive, and the binary form reads
// at a fraction of the XML's cost; the names stay those the manifest gives,
// the dataset files being told apart by their content. Nothing is written
// when a file fails to load.
#include "DataSet.h"
#include "DataSetFile.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

using platform::DataSet;
using platform::DataSetFile;
using platform::DataSetFileFormat;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: zepCompileLayouts <cartella di destinazione> <tracciato.xml>...\n");
        return 2;
    }
    try {
        const QDir output(args[1]);
        std::vector<std::unique_ptr<DataSet>> files;
        for (const QString &source : args.mid(2)) {
            files.push_back(std::make_unique<DataSet>(QFileInfo(source).completeBaseName()));
            DataSetFile::loadFromFile(*files.back(), source, DataSetFileFormat::Xml);
        }
        if (!QDir().mkpath(output.path()))
            throw platform::Exception(QStringLiteral("Impossibile creare la cartella %1").arg(output.path()));
        for (size_t i = 0; i < files.size(); ++i)
            DataSetFile::saveToFile(*files[i], output.filePath(QFileInfo(args[int(i) + 2]).fileName()),
                                    DataSetFileFormat::Binary);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zepCompileLayouts: %s\n", e.what());
        return 1;
    }
    return 0;
}
