#pragma once

#include <cerrno>

namespace Test
{
    // For the life of the object, the whole-file functions meet a disk that
    // refuses one step of theirs with an error number, as a full or
    // read-only disk does; every other step reaches the real disk. A refused
    // write stops half-way: the first half of the bytes reaches the file
    // before the error, as on a disk that fills up under it. A folder that
    // is there already is never refused: its making answers EEXIST.
    class CRefusingDisk
    {
    public:
        enum class Step
        {
            MakeFolder,
            Open,
            Write,
            Sync,
            Rename,
        };

        CRefusingDisk(Step _eStep, int _iError);
        ~CRefusingDisk();
        CRefusingDisk(const CRefusingDisk&) = delete;
        CRefusingDisk& operator=(const CRefusingDisk&) = delete;

        // How many times the step was refused so far.
        static int GetRefusals();
    };
}
