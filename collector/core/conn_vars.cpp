/*
 * Puts a connection record back between packets; deviceNumber, password and the header bytes
 * themselves stay as they were.
 */
#include "collector/core/conn_vars.h"

namespace brisco {

void ResetSession(TConnVars& conn)
{
    conn.blockBuffer.reset();
    conn.blockType = NoBlock;
    conn.expectedSize = 0;
    conn.receivedCount = 0;
    conn.headerCount = 0;
    conn.payloadCount = 0;
    conn.pendingDigit = 0;
    conn.oddByteMayLead = false;
}

} // namespace brisco
