#include "data/LoginName.h"

#include <QDir>

namespace mesalto {

QString loginName() {
    for (const char* variable : {"USER", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    // Started without a login's environment (a service, a test run): the home folder's name.
    return QDir::home().dirName();
}

} // namespace mesalto
