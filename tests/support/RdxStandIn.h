// A stand-in for the external RDX translator: a script named rdx_to_ds in a private folder put first on
// the PATH for the life of the object (or a PATH without any translator). The script does what the RDX
// file's first line says: "exit N" ends with code N, "crash" kills itself, "sleep" waits (to be
// cancelled), and any other line is the path of a dataset it copies into the output file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

class RdxStandIn {
public:
    explicit RdxStandIn(bool installed = true) : savedPath_(qgetenv("PATH")) {
        EXPECT_TRUE(bin_.isValid());
        if (installed) {
            QFile script(bin_.filePath("rdx_to_ds"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "[ $# -eq 2 ] || exit 9\n"
                         "read -r what < \"$1\"\n"
                         "case \"$what\" in\n"
                         "  exit*) exit ${what#exit } ;;\n"
                         "  crash) kill -SEGV $$ ;;\n"
                         "  sleep) exec sleep 30 ;;\n"
                         "  *) cp \"$what\" \"$2\" ;;\n"
                         "esac\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The shell tools stay reachable; only the translator comes from the private folder.
        qputenv("PATH", bin_.path().toLocal8Bit() + ":/usr/bin:/bin");
    }
    ~RdxStandIn() { qputenv("PATH", savedPath_); }
    RdxStandIn(const RdxStandIn&) = delete;
    RdxStandIn& operator=(const RdxStandIn&) = delete;

    // Writes an RDX file whose first line tells the stand-in what to do.
    static void WriteRdx(const QString& path, const QByteArray& what) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(what + "\n");
    }

private:
    QByteArray savedPath_;
    QTemporaryDir bin_;
};

} // namespace testsupport
