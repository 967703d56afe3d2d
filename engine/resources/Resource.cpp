/*
 * Sets the ready flag first, then raises the ready event.
 */
#include "engine/resources/Resource.h"

namespace Engine
{
    void IResource::SetReady()
    {
        m_bReady = true;
        m_ReadyEvent.Raise();
    }
}
