#pragma once
// Query steps that every export writer shares.
#include <functional>
#include <string>

#include "platform/mysql/query.h"

// Closes the query, makes the statement its one line and opens it.
void OpenStatement(TmySQLQuery* query, const std::string& statement);
// The row loop without progress: each row from the first, nothing shown, no
// window messages handled.
void ForEachRow(TmySQLQuery* query, const std::function<void()>& visit);
