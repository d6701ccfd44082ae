#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

/// Text for the processor's files, which hold Windows-1252 only.
///
/// A value is written in its composed form; a word the code page still cannot hold is written in its
/// letters without accents ("Łódź" gives "Lodz", "Şahin" gives "Sahin"; a word it holds keeps its
/// accents), and "?" stands only for a character with no such letters (one per character, an
/// emoji included). A writer fits each
/// value through one ProcessorText, which remembers the values it had to change, so that its closing
/// message can name them for the user to check with the processor.
class ProcessorText {
public:
    /// The value as the processor's file can hold it.
    static QString fitted(const QString& text);

    /// The value as the file can hold it; a value that changed is remembered.
    QString fit(const QString& value);

    /// The values that changed, each as "Łódź Nowak (written as Lodz Nowak)", in the order first met.
    const QStringList& changes() const { return m_changes; }

    /// The paragraph a closing message ends with when something changed, its break before it
    /// included; empty otherwise.
    QString note() const;

private:
    QStringList m_changes;
};
