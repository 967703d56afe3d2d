#include "base/Logger.h"

int main()
{
    Base::CLogger::GetInstance().Log("Starting Application v1.0.0 Build #3906", 0, 0);
    return 0;
}
