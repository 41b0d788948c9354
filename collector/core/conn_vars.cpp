#include "collector/core/conn_vars.h"

namespace brisco {

void ResetSession(TConnVars& conn)
{
    conn.blockBuffer.reset();
    conn.blockType = NoBlock;
    conn.expectedSize = 0;
    conn.receivedCount = 0;
}

} // namespace brisco
