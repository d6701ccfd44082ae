#pragma once

#include <QApplication>

/// The application object that the widget test programs' main() makes.
inline QApplication& widgetApplication()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

#include <QStringList>

/// Collects what Qt's model tester reports while it lives, so a test can insist on none.
class ModelTestFailures {
public:
    ModelTestFailures()
    {
        s_failures.clear();
        m_previous = qInstallMessageHandler(&ModelTestFailures::handle);
    }
    ~ModelTestFailures() { qInstallMessageHandler(m_previous); }
    const QStringList& failures() const { return s_failures; }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            s_failures.append(message);
    }
    static inline QStringList s_failures;
    QtMessageHandler m_previous = nullptr;
};
