#pragma once

#include <string>

namespace vardel {

// What the server-log choice of "Open another database" asks for: the server's host, port,
// database and user, or one connection text in their place ("host=... dbname=..." or a
// "postgresql://" address, which may name sslmode or a service too).
struct ServerLogFields {
    std::string host;
    std::string port;
    std::string database;
    std::string user;
    std::string connectionText; // used as it is when not empty
};

struct ServerAddress {
    std::string connectionText; // empty when error says why not
    std::string error;
};

// The connection text the fields make, each value quoted as libpq reads it. Refused when libpq
// cannot read it or it names no database, and when it holds a password: passwords belong in
// ~/.pgpass, PGPASSWORD or a service file, never in what Vardel keeps.
ServerAddress ServerConnectionText(const ServerLogFields& fields);

} // namespace vardel
