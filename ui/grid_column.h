#pragma once

#include <QString>

/// One column of a grid as a screen lays it out: the caption names it, the field feeds it.
struct GridColumn {
    enum class Format { Text, Currency };

    QString caption;
    QString field;         ///< for a grid over an array: empty, the column's place gives the cell
    int widthTwips = 1440; ///< 1440 twips to the inch; 0 hides the column but keeps its data
    bool visible = true;
    Format format = Format::Text;
    bool editable = false;

    /// Twips to pixels at the screen's 96 dots to the inch.
    static int pixels(int twips) { return twips * 96 / 1440; }
};
