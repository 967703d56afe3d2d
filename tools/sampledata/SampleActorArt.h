#pragma once

namespace Tools
{
    class CSampleDataWriter;

    // The actors' art: for Marvin, the crop, Tobrin and the juicer a picture,
    // its material, a skin of one quad with the joints the game looks up, and
    // one animation per state the actor plays. Files go to
    // "Data/Entities/<actor>/": "<actor>.png", "<actor>.ahsmaterial",
    // "<actor>.ahsskin" and "Animations/<state>.ahsanimation". The plot,
    // the watering can, the seed bag and the products are patches:
    // "Data/Entities/{Plot,Tools,Products}/<name>.{png,ahsmaterial,ahspatch}".
    bool MakeActorArt(CSampleDataWriter& _writer);
}
