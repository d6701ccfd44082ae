#include "argument_reader.h"

ArgumentReader::ArgumentReader(const QList<Option>& options, bool stopAtFirstPositional)
{
    // "-x" is never a bundle of one-letter options: the programs have only long options, and a
    // word such as "-5" is then named as unknown instead of being split into letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (stopAtFirstPositional)
        m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    for (const Option& option : options) {
        QCommandLineOption qtOption(option.name);
        if (!option.valueName.isEmpty())
            qtOption.setValueName(option.valueName);
        m_parser.addOption(qtOption);
    }
}

QString ArgumentReader::read(const QStringList& arguments)
{
    // The parser takes the program's name first and skips it.
    if (m_parser.parse(QStringList{QString()} + arguments))
        return {};
    return m_parser.errorText();
}
