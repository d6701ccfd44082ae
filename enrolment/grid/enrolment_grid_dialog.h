#pragma once

#include "ui/busy_cursor.h"
#include <QDialog>
#include <QStringList>

#include <exception>
#include <functional>

class DataGrid;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class RecordsetModel;

/// The window of an enrolment grid (tenants, owners, vendors): the pieces their screens lay out
/// alike and the one way they report failures. A cell typed into goes to the screen through
/// commitCell, a failure with no message of its own (a ledger locked by the host) goes to the error
/// handler, and closing the window, by its button or its close box, unloads the screen once.
class EnrolmentGridDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows a failure that has no message of its own (a locked ledger, a file that cannot be read).
    using ErrorHandler = std::function<void(const std::exception&)>;

    /// Unloads the screen once, whatever the outcome; a failure has been shown by then.
    void done(int result) override;

protected:
    EnrolmentGridDialog(ErrorHandler onError, QWidget* parent);

    /// A cell the user finished typing into; the screen's rules decide.
    virtual void commitCell(int row, int column, const QString& text) = 0;
    /// The screen's closing step (an upload or a template written after a change).
    virtual void unloadScreen() = 0;
    /// After any guarded work: the row count and whatever else shows the screen's state.
    virtual void showState() {}

    /// Runs work, showing a failure instead of letting it leave an event handler.
    void guarded(const std::function<void()>& work);

    /// The grid over the screen's model; typed cells go to commitCell.
    DataGrid* makeGrid(const QString& name, RecordsetModel& model);
    /// A read-only text at the top of the screen.
    QWidget* makeIntro(const QString& name, const QString& text);
    /// An option list as a group of radio buttons; choosing an item runs onChoose with its index
    /// (guarded, with the hourglass), setting it with setOption does not.
    QGroupBox* makeOptions(const QString& name, const QString& label, const QStringList& items,
                           const std::function<void(int)>& onChoose);
    void setOption(QGroupBox* options, int item);
    /// The "... Listed:" label (labListed) and the row count (labCount) beside it.
    QBoxLayout* makeCountRow(const QString& listed, QLabel** count);
    /// A button that never becomes the default: Enter in the grid finishes a cell, it never closes
    /// the screen.
    QPushButton* makeButton(const QString& name, const QString& caption);
    /// A label that wraps.
    QLabel* makeNote(const QString& name, const QString& text);
    /// The window's size, kept on the screen, and centred on it.
    void placeOnScreen(int width, int height);

private:
    ErrorHandler m_onError;
    bool m_closing = false;
};
