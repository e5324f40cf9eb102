#pragma once
// Query steps that every export writer shares.
#include <functional>
#include <string>

#include "app/statements.h"
#include "platform/mysql/query.h"

// The row loop without progress: each row from the first, nothing shown, no
// window messages handled.
void ForEachRow(TmySQLQuery* query, const std::function<void()>& visit);
