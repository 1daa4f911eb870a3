#pragma once

#include <QFileInfo>
#include <QString>

namespace Glintpane {

// Whether anything lies at the path. Unlike QFileInfo::exists this counts a dangling
// symbolic link, which a write to the path would follow.
inline bool isPathOccupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace Glintpane
