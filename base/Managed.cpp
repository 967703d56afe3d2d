#include "base/Managed.h"

#include "base/Assert.h"

namespace Base
{
    // Reports (not fatal) a count that wrapped to 0 and keeps it.
    void IManaged::AddRef()
    {
        ++m_RefCounter;
        Verify(m_RefCounter > 0, "m_RefCounter > 0", "RefCount pb");
    }
}
