#pragma once

#include "app/argument_reader.h"

#include <QStringList>

#include <optional>

/// The options of the commands that list an enrolment grid (tenants, owners, vendors): "--show
/// paywick|all" picks the display option, "--sort ITEM" the sort option by its text as the screen
/// shows it or by one of the command's short words, both without regard to case.
struct GridListOptions {
    static constexpr int ShowParticipants = 0;
    static constexpr int ShowAll = 1;

    std::optional<int> display;
    std::optional<int> sort;

    /// Reads the arguments; the problem to report as bad usage, or empty when they were read.
    /// sortItems: the screen's sort option texts; sortWords: a short word for each, or none.
    QString read(const QStringList& args, const QStringList& sortItems, const QStringList& sortWords = {})
    {
        ArgumentReader reader(options(!sortWords.isEmpty()));
        const QString usage =
            QStringLiteral("takes --show paywick|all and --sort ") + choices(sortItems, sortWords);
        if (const QString problem = reader.read(args); !problem.isEmpty())
            return problem + u' ' + usage;
        if (!reader.positional().isEmpty())
            return usage;
        if (!sortWords.isEmpty() && reader.isSet(QStringLiteral("paywick")))
            display = ShowParticipants;
        if (reader.isSet(QStringLiteral("show"))) {
            const QString value = reader.value(QStringLiteral("show"));
            if (value.compare(u"paywick", Qt::CaseInsensitive) == 0)
                display = ShowParticipants;
            else if (value.compare(u"all", Qt::CaseInsensitive) == 0)
                display = ShowAll;
            else
                return QStringLiteral("--show takes paywick or all, not '%1'").arg(value);
        }
        if (reader.isSet(QStringLiteral("sort"))) {
            const QString value = reader.value(QStringLiteral("sort"));
            sort = indexOf(sortItems, value);
            if (*sort < 0)
                sort = indexOf(sortWords, value);
            if (*sort < 0)
                return QStringLiteral("--sort takes %1; not '%2'").arg(choices(sortItems, sortWords), value);
        }
        return {};
    }

    /// The options of the lists; the owner and vendor lists also take their first spelling, --paywick.
    static QList<ArgumentReader::Option> options(bool payees)
    {
        QList<ArgumentReader::Option> known{{QStringLiteral("show"), QStringLiteral("paywick|all")},
                                            {QStringLiteral("sort"), QStringLiteral("ITEM")}};
        if (payees)
            known.append({QStringLiteral("paywick"), {}});
        return known;
    }

private:
    static int indexOf(const QStringList& texts, const QString& value)
    {
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts[i].compare(value, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    static QString choices(const QStringList& sortItems, const QStringList& sortWords)
    {
        return (sortWords.isEmpty() ? sortItems : sortWords).join(u'|');
    }
};
