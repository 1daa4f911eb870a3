#include "ui/desktop/desktop_entry_exec.h"

namespace Glintpane {

namespace {

// Characters that the desktop-entry format lets only appear inside a quoted argument.
bool needsQuotes(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

QString execArgument(const QString &argument, bool alwaysQuote)
{
    const bool quoted = alwaysQuote || needsQuotes(argument);
    QString out;
    if (quoted)
        out += u'"';
    for (const QChar c : argument) {
        if (c == u'%')
            out += QStringLiteral("%%");
        else if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\' + QString(c);
        else
            out += c;
    }
    if (quoted)
        out += u'"';
    return out;
}

} // namespace

QString escapeDesktopEntryString(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    // A leading blank would be dropped by readers.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString desktopEntryExecValue(const QString &program, const QStringList &arguments)
{
    QStringList parts{execArgument(program, true)};
    for (const QString &argument : arguments)
        parts.append(execArgument(argument, false));
    return escapeDesktopEntryString(parts.join(u' '));
}

} // namespace Glintpane
