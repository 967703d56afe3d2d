#pragma once

#include <string>

namespace Tools
{
    class CSampleDataWriter;
    class CSampleImage;

    // The actors' art: for Marvin, the crop, Tobrin and the juicer a picture,
    // its material, a skin of one quad with the joints the game looks up, and
    // one animation per state the actor plays. Files go to
    // "Data/Entities/<actor>/": "<actor>.png", "<actor>.ahsmaterial",
    // "<actor>.ahsskin" and "Animations/<state>.ahsanimation". The plot,
    // the watering can, the seed bag and the products are patches:
    // "Data/Entities/{Plot,Tools,Products}/<name>.{png,ahsmaterial,ahspatch}".
    bool MakeActorArt(CSampleDataWriter& _writer);

    // A flat picture shown at the size: "<name>.png", its material and
    // "<name>.ahspatch" in the folder (with its final "/"); false when the
    // picture cannot be written.
    bool SavePatch(CSampleDataWriter& _writer, const std::string& _strFolder, const std::string& _strName,
                   const CSampleImage& _picture, float _fWidth, float _fHeight);
}
