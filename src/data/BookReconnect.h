#pragma once

// A book on a server outlives the program's connection to it: the server restarts, the network
// drops, an administrator ends the session. Every statement then fails until the connection is
// made again.

// Whether the shared connection (ShareDM1) is to a server and that connection is gone.
bool BookConnectionLost();

// Opens the shared connection again, in place, to ConnString, and checks the book as
// ConnectDatabase does. The query objects attached to it stay valid (closed), so that windows
// holding them go on working with the new connection. Raises DbError when the book does not
// open; the connection is closed then.
void ReconnectDatabase();
