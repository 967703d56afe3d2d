/*
 * Measures one animation frame for 100 figures of 32 joints, each driven by the animation player
 * from one shared keyed animation, and sets it against a flat loop doing the same number of
 * local-by-parent matrix products. CAnimationScene builds the manager, the animation, the
 * skeletons and one track per figure in its constructor, and its destructor releases the tracks
 * before the animation and the manager. CFlatScene holds only arrays of matrices and parent
 * indices. The first two benchmarks time each scene alone and report seconds per joint; the third
 * runs both in every iteration and reports their ratio.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimationTrack.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "maths/Matrix.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int s_iFigures = 100;
    constexpr int s_iJoints = 32;
    // 100 figures of 32 joints give 3200 joints, the count both scenes work through each frame.
    constexpr int s_iJointCount = s_iFigures * s_iJoints;
    constexpr int s_iStepsPerLoop = 64;
    // Steps of 1/64 s; the loop's 64 keys span 0 to 63/64 s, which is the length set on the
    // animation.
    constexpr float s_fStep = 1.0f / s_iStepsPerLoop;

    // The joints' local matrices: a small rotation and an offset that
    // differ from joint to joint and from step to step.
    Maths::CMatrix Pose(int _iJoint, int _iStep)
    {
        Maths::CMatrix matrix;
        matrix.SetRotationZ(0.01f * static_cast<float>(_iJoint + _iStep));
        // m12 grows by 0.1 with each step and m13 repeats every 5 joints, so no two neighbouring
        // joints or steps share a matrix.
        matrix.m12 = static_cast<float>(_iJoint % 7) + 0.1f * static_cast<float>(_iStep);
        matrix.m13 = static_cast<float>(_iJoint % 5);
        return matrix;
    }

    // The parent of each joint of a figure, -1 for the root: the root,
    // 7 joints under it and the other 24 under those, three levels.
    int ParentOf(int _iJoint)
    {
        if (_iJoint == 0)
            return -1;
        if (_iJoint <= 7)
            return 0;
        // Joints 8 to 31 go round the seven children of the root: joint 8 gives 1 + 0 = 1, joint
        // 14 gives 7, joint 15 gives 1 again, joint 31 gives 1 + 23 % 7 = 3. Every parent index is
        // below its child's, which both scenes rely on.
        return 1 + (_iJoint - 8) % 7;
    }

    // 100 figures of 32 joints, each played by its own looping track of
    // one shared animation that keys every joint every step.
    struct CAnimationScene
    {
        Engine::CResourceManager m_Manager;
        Engine::CAnimationPlayer m_Player;
        Engine::CTypedResourceHandle<Engine::CAnimation> m_hAnimation;
        std::vector<std::unique_ptr<Engine::CSkeleton>> m_Figures;
        std::vector<const Engine::CJoint*> m_Joints;

        CAnimationScene()
        {
            m_Manager.Init();
            m_Player.Activate();
            m_hAnimation = m_Manager.GetOrCreateResource<Engine::CAnimation>("Bench.ahsanimation");
            std::vector<std::string> vecNames(s_iJoints);
            vecNames[0] = "ROOT";
            // Each name extends its parent's name, so joint 8 (parent 1) becomes "J1/J8"; children
            // of the root carry no prefix.
            for (int j = 1; j < s_iJoints; ++j)
                vecNames[j] =
                    (ParentOf(j) == 0 ? std::string() : vecNames[ParentOf(j)] + "/") + "J" + std::to_string(j);
            // 64 steps of 32 keys each, 2048 keys in all, matched to joints by name.
            for (int iStep = 0; iStep < s_iStepsPerLoop; ++iStep)
            {
                for (int j = 0; j < s_iJoints; ++j)
                {
                    Engine::CAnimationKey key;
                    key.m_fTime = static_cast<float>(iStep) * s_fStep;
                    key.m_JointName = Base::CHierarchicalName(vecNames[j]);
                    key.m_mTransformation = Pose(j, iStep);
                    m_hAnimation->AddKey(key);
                }
            }
            m_hAnimation->SetLength(static_cast<float>(s_iStepsPerLoop - 1) * s_fStep);
            m_hAnimation->SetReady();

            for (int f = 0; f < s_iFigures; ++f)
            {
                // The skeletons live on the heap, so the joint pointers gathered in m_Joints keep
                // pointing at the same joints while m_Figures grows.
                m_Figures.emplace_back(new Engine::CSkeleton());
                std::vector<Engine::CJoint*> vecJoints(1, m_Figures.back()->GetRootJoint());
                for (int j = 1; j < s_iJoints; ++j)
                {
                    // The parent's index is lower than j, so its joint is already in vecJoints.
                    vecJoints.push_back(vecJoints[ParentOf(j)]->CreateChild());
                    vecJoints.back()->SetName(Base::CHierarchicalName(vecNames[j]));
                }
                m_Joints.insert(m_Joints.end(), vecJoints.begin(), vecJoints.end());
                m_Player.CreateTrack(m_Figures.back()->GetRootJoint(), m_hAnimation)->Play(true);
            }
        }
        ~CAnimationScene()
        {
            // Tracks are released one by one through the player's child nodes until none is left,
            // all before the animation handle and the manager are released.
            while (Base::CActor::ActorNode* pNode = m_Player.GetNode()->GetFirstChild())
                m_Player.ReleaseTrack(static_cast<Engine::CAnimationTrack*>(pNode->GetData()));
            m_hAnimation.Release();
            m_Manager.Release();
        }

        // One frame: the player's update, then every joint's world matrix.
        void Frame()
        {
            m_Player.Update(s_fStep);
            // DoNotOptimize on one entry keeps each world-matrix read from being dropped.
            for (const Engine::CJoint* pJoint : m_Joints)
                benchmark::DoNotOptimize(pJoint->GetWorldMatrix().m12);
        }
    };

    // The reference: the same number of products, local x parent world,
    // over flat arrays.
    struct CFlatScene
    {
        std::vector<Maths::CMatrix> m_Locals;
        std::vector<Maths::CMatrix> m_Worlds;
        std::vector<int> m_Parents;

        CFlatScene() : m_Locals(s_iJointCount), m_Worlds(s_iJointCount), m_Parents(s_iJointCount)
        {
            for (int i = 0; i < s_iJointCount; ++i)
            {
                // The step i % 13 makes the locals differ from figure to figure even though the
                // joint layout repeats.
                m_Locals[i] = Pose(i % s_iJoints, i % 13);
                m_Worlds[i] = Maths::CMatrix::Identity();
                const int iParent = ParentOf(i % s_iJoints);
                // A root refers to itself and any other joint to its parent in the same figure;
                // joint 40 is joint 8 of figure 1, so its parent is 40 - 8 + 1 = 33.
                m_Parents[i] = iParent < 0 ? i : i - i % s_iJoints + iParent;
            }
        }

        void Frame()
        {
            // Parents precede their children within a figure, so each product uses the parent's
            // world matrix from this frame.
            for (int i = 0; i < s_iJointCount; ++i)
                m_Worlds[i] = m_Locals[i] * m_Worlds[m_Parents[i]];
            benchmark::DoNotOptimize(m_Worlds.data());
            benchmark::ClobberMemory();
        }
    };

    void SetPerJoint(benchmark::State& _state)
    {
        // Seconds per joint, shown inverted from the joint rate.
        _state.counters["per_joint"] = benchmark::Counter(s_iJointCount, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
    }

    void BM_AnimationFrame(benchmark::State& _state)
    {
        CAnimationScene scene;
        for (auto _ : _state)
            scene.Frame();
        SetPerJoint(_state);
    }

    void BM_FlatMatrixProducts(benchmark::State& _state)
    {
        CFlatScene scene;
        for (auto _ : _state)
            scene.Frame();
        SetPerJoint(_state);
    }

    // Both in turn in every iteration; "frame_vs_flat" is the animation
    // frame's time over the flat products' (how many times slower).
    void BM_AnimationFrame_Ratio(benchmark::State& _state)
    {
        CAnimationScene animation;
        CFlatScene flat;
        double dAnimation = 0.0;
        double dFlat = 0.0;
        for (auto _ : _state)
        {
            const auto start = std::chrono::steady_clock::now();
            animation.Frame();
            const auto middle = std::chrono::steady_clock::now();
            flat.Frame();
            const auto end = std::chrono::steady_clock::now();
            dAnimation += std::chrono::duration<double>(middle - start).count();
            dFlat += std::chrono::duration<double>(end - middle).count();
        }
        // Zero when the flat loop measured no time, so the ratio never divides by zero.
        _state.counters["frame_vs_flat"] = dFlat > 0.0 ? dAnimation / dFlat : 0.0;
        _state.counters["frame_ms"] =
            dAnimation * 1000.0 / static_cast<double>(_state.iterations() > 0 ? _state.iterations() : 1);
    }

    BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_FlatMatrixProducts)->Unit(benchmark::kMicrosecond);
    BENCHMARK(BM_AnimationFrame_Ratio)->Unit(benchmark::kMicrosecond);
}
