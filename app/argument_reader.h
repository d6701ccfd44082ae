#pragma once

#include <QCommandLineParser>
#include <QStringList>

/// The one way both programs read their arguments, over Qt's parser: "--name VALUE" and
/// "--name=VALUE" alike, an unknown option named in the parser's own words ("Unknown option
/// 'bogus'."), and the last of a repeated option wins.
class ArgumentReader {
public:
    struct Option {
        QString name;      ///< without the leading dashes
        QString valueName; ///< empty for a flag
    };

    /// stopAtFirstPositional: everything from the first word that is not an option on is left as
    /// positional words, so that a command's own options reach the command untouched.
    explicit ArgumentReader(const QList<Option>& options, bool stopAtFirstPositional = false);

    /// arguments without the program's name. Empty when they were read, else the problem to report.
    QString read(const QStringList& arguments);

    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    /// Every value given to a repeated option, in order.
    QStringList values(const QString& name) const { return m_parser.values(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    QCommandLineParser m_parser;
};
