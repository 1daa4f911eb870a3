#include "core/records/mapping_error.h"

namespace Glintpane {

namespace {

QString joinPath(const QStringList &segments)
{
    QString path;
    for (const QString &segment : segments) {
        if (!path.isEmpty() && !segment.startsWith(QLatin1Char('[')))
            path += QLatin1Char('.');
        path += segment;
    }
    return path;
}

QString describe(MappingError::Step step, const QStringList &path, const QString &cause)
{
    const QString stepName =
        step == MappingError::Step::decode ? QStringLiteral("decode") : QStringLiteral("encode");
    const QString where = path.isEmpty() ? QString() : QStringLiteral(" of ") + joinPath(path);
    return stepName + where + QStringLiteral(" failed: ") + cause;
}

} // namespace

MappingError::MappingError(Step step, QString cause, QStringList path)
    : std::runtime_error(describe(step, path, cause).toStdString()), m_step(step), m_cause(std::move(cause)),
      m_path(std::move(path))
{
}

QString MappingError::path() const
{
    return joinPath(m_path);
}

QString MappingError::text() const
{
    return describe(m_step, m_path, m_cause);
}

MappingError MappingError::under(const QString &segment) const
{
    QStringList path = m_path;
    path.prepend(segment);
    return MappingError(m_step, m_cause, path);
}

MappingError MappingError::underIndex(qsizetype index) const
{
    return under(QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
}

} // namespace Glintpane
