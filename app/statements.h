#pragma once
// Each database step closes its query component, makes the statement its one
// line, then opens or executes it.
#include <string>

#include "platform/mysql/query.h"

inline void SetStatement(TmySQLQuery* query, const std::string& statement) {
  query->Close();
  query->SQL.Clear();
  query->SQL.Add(statement);
}

inline void OpenStatement(TmySQLQuery* query, const std::string& statement) {
  SetStatement(query, statement);
  query->Open();
}
