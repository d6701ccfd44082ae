/*
 * Builds the what() text of an EngineError from its parts, while each part is kept apart for
 * callers to read. The number and description always appear; the detail, operation and SQL appear
 * only when they are given.
 */
#include "engine_error.h"

namespace {

std::string composeWhat(int number, const QString& description, const QString& operation, const QString& sql,
                        const QString& detail)
{
    QString text = QString::number(number) + QStringLiteral(": ") + description;
    // Detail that the description already quotes is not repeated.
    if (!detail.isEmpty() && !description.contains(detail))
        text += QStringLiteral(" (") + detail + u')';
    if (!operation.isEmpty())
        text += QStringLiteral(" [") + operation + u']';
    if (!sql.isEmpty())
        text += QStringLiteral(" in: ") + sql;
    return text.toStdString();
}

} // namespace

EngineError::EngineError(int number, const QString& description, const QString& operation, const QString& sql,
                         const QString& detail)
    : std::runtime_error(composeWhat(number, description, operation, sql, detail)), m_number(number),
      m_description(description), m_operation(operation), m_sql(sql), m_detail(detail)
{
}
