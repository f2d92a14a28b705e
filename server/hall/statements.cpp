/*
 * Registers each entry of STATEMENTS on one connection, to be run by name.
 */
#include "server/hall/statements.hpp"

#include <string>

#include <pqxx/pqxx>

namespace hall {

void prepare_statements(pqxx::connection& c) {
    for (const Statement& s : STATEMENTS) c.prepare(std::string(s.name), std::string(s.sql));
}

}  // namespace hall
