#pragma once

#include "base/Color.h"

#include <string>
#include <vector>

namespace Tools
{
    class CSampleDataWriter;

    // Places in a skin are given in the picture's units: x to the right and y
    // up from the actor's feet (skins themselves count y downwards, as the
    // screen does).

    // A joint below the root that nothing is drawn on, at its rest place.
    struct CJointSpec
    {
        std::string m_strName;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
    };

    // One textured rectangle of a skin, following its own joint (placed at
    // the feet): the rectangle from its lower left corner, and the part of
    // the texture it shows (u to the right, v downwards).
    struct CQuadSpec
    {
        std::string m_strJoint;
        float m_fLeft = 0.0f;
        float m_fBottom = 0.0f;
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
        float m_fU0 = 0.0f;
        float m_fV0 = 0.0f;
        float m_fU1 = 1.0f;
        float m_fV1 = 1.0f;
    };

    // A key of an animation: from its time on, the joint is scaled about the
    // feet, turned (radians, counter-clockwise), moved and tinted so.
    struct CPose
    {
        float m_fTime = 0.0f;
        std::string m_strJoint;
        float m_fScale = 1.0f;
        float m_fAngle = 0.0f;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        Base::CColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    // A message of an animation: its type's name as the files write it
    // ("PlaySound", "Import", "SetAnimation", "DoEvent") and its parameters.
    struct CMessageSpec
    {
        float m_fTime = 0.0f;
        std::string m_strType;
        std::vector<std::string> m_vParams;
    };

    // An animation of the length, its keys and its messages, each in time
    // order.
    struct CAnimationSpec
    {
        std::string m_strName;
        float m_fLength = 1.0f;
        std::vector<CPose> m_vPoses;
        std::vector<CMessageSpec> m_vMessages;
    };

    // The pose that hides a joint: shrunk to nearly nothing and clear.
    CPose Hidden(float _fTime, const std::string& _strJoint);
    // A message that plays the sound file once.
    CMessageSpec PlaySoundAt(float _fTime, const std::string& _strSound);

    // The skin file: every quad on its own joint below the root, the other
    // joints below the root at their places, drawn with the material.
    void SaveSkin(CSampleDataWriter& _writer, const std::string& _strFile, const std::string& _strMaterial,
                  const std::vector<CQuadSpec>& _vQuads, const std::vector<CJointSpec>& _vJoints);
    // The animation file.
    void SaveAnimation(CSampleDataWriter& _writer, const std::string& _strFile, const CAnimationSpec& _spec);
}
