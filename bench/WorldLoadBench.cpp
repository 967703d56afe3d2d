/*
 * Times two Google Benchmark cases on the same generated world text of 10000 dummy nodes: a full
 * world load through the game's world loader, and a bare parse of the same bytes into an AHS tree
 * for comparison. CBenchLoad builds the shared state the load needs: a resource manager with
 * deferred loading off, a game registered as the global instance that holds that manager, and one
 * object resource marked ready. Its members must be built in their declared order. Each case
 * reports items as instances, the iteration count times 10000.
 */
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "game/AhsWorldLoader.h"
#include "game/Game.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "game/WorldData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
    // Instances per world: 1000 parents with nine children each. MakeWorldText and both item
    // counts rely on this being a multiple of ten.
    constexpr int s_iInstanceCount = 10000;

    // The global game application the world loader makes its throw-away
    // objects through.
    class CBenchGame : public Game::CGame
    {
    public:
        explicit CBenchGame(Engine::CResourceManager* _pManager)
        {
            SetInstance(this);
            m_pResourceManager = _pManager;
        }
        ~CBenchGame() override
        {
            // The manager belongs to CBenchLoad, so the game's pointer to it is cleared before the
            // game stops being the instance.
            m_pResourceManager = nullptr;
            SetInstance(nullptr);
        }
    };

    // A world file of dummies, ten to a parent, each with every key, all on
    // one loaded object file.
    std::string MakeWorldText()
    {
        std::string strText = "ROOT\n{\n\tTileSize 4096 4096\n\tTileCount 1 1\n\tNodes\n\t{\n";
        // One pass per parent: 10000 / 10 gives 1000 groups, each a parent with nine children
        // nested in its Nodes block, 10000 nodes in all.
        for (int i = 0; i < s_iInstanceCount / 10; ++i)
        {
            const std::string strIndex = std::to_string(i);
            // Writes a node's opening and all its keys but leaves its brace open, so the caller
            // can add a Nodes block before closing it. Position's x is the group index and its y
            // is always 17.5.
            const auto object = [&](const std::string& _strName, const std::string& _strIndent) {
                return _strIndent + "Node Dummy\n" + _strIndent + "{\n" + _strIndent + "\tVisible true\n" + _strIndent +
                       "\tActive true\n" + _strIndent + "\tName " + _strName + "\n" + _strIndent + "\tPosition " +
                       strIndex + " 17.5\n" + _strIndent + "\tLifeTime -1\n" + _strIndent + "\tDepth 12\n" +
                       _strIndent + "\tDisplayLayer Front\n" + _strIndent + "\tResource Data/Rock.ahsgameobject\n";
            };
            // For group 3 this opens Parent3 and then its Nodes block, one tab deeper than the
            // parent's keys.
            strText += object("Parent" + strIndex, "\t\t") + "\t\t\tNodes\n\t\t\t{\n";
            for (int j = 0; j < 9; ++j)
                strText += object("Child" + strIndex + "_" + std::to_string(j), "\t\t\t\t") + "\t\t\t\t}\n";
            // Closes the parent's Nodes block, then the parent node itself.
            strText += "\t\t\t}\n\t\t}\n";
        }
        // Closes the ROOT Nodes block and the ROOT node.
        return strText + "\t}\n}\n";
    }

    struct CBenchLoad
    {
        // Declared before m_Game, so it is built first and destroyed last, and the game's pointer
        // to it lasts as long as the game.
        Engine::CResourceManager m_Manager;
        CBenchGame m_Game{&m_Manager};
        Engine::CTypedResourceHandle<Game::CGameObjectData> m_hRock;
        std::string m_strText = MakeWorldText();

        CBenchLoad()
        {
            m_Manager.Init();
            m_Manager.SetDeferredLoading(false);
            m_Manager.GetLoaderManager()->AddLoader(
                Base::CCRCString("ahsgameobject"),
                new Engine::CResourceInfo(0, "ahs", "gameobject", 1, true, new Game::CAhsGameObjectLoader(), nullptr));
            m_hRock = m_Manager.GetOrCreateResource<Game::CGameObjectData>("Data\\Rock.ahsgameobject");
            // The object is marked loaded and ready although no file is read for it.
            const_cast<Game::CGameObjectData*>(m_hRock.Get())->SetLoaded();
            const_cast<Game::CGameObjectData*>(m_hRock.Get())->SetReady();
        }
        ~CBenchLoad()
        {
            // Undoes the constructor's steps in reverse order: the handle first, then the loader,
            // the manager last.
            m_hRock.Release();
            m_Manager.GetLoaderManager()->RemoveLoader(Base::CCRCString("ahsgameobject"));
            m_Manager.Release();
        }
    };

    void BM_WorldLoad(benchmark::State& _state)
    {
        CBenchLoad bench;
        Game::CAhsWorldLoader loader;
        const auto uSize = static_cast<std::uint32_t>(bench.m_strText.size());
        for (auto _ : _state)
        {
            // A fresh handle each pass, so every pass creates and loads a new world resource.
            Engine::CResourceHandle handle;
            loader.CreateResource(handle, "Bench.ahsworld");
            // The buffer is made from the text built once before the loop, so generating the text
            // is not timed.
            Base::CBuffer data(bench.m_strText.data(), uSize);
            Base::CStreamReader reader(&data);
            loader.Load(handle, reader, uSize);
            benchmark::DoNotOptimize(handle.GetResource());
            // Releasing the world is left out of the timing, so only creation and loading count.
            _state.PauseTiming();
            handle.Release();
            _state.ResumeTiming();
        }
        // Items are node instances: 20 iterations report 200000.
        _state.SetItemsProcessed(_state.iterations() * s_iInstanceCount);
    }
    BENCHMARK(BM_WorldLoad)->Unit(benchmark::kMillisecond);

    // The reference: parsing the same bytes into an AHS tree.
    void BM_WorldParseReference(benchmark::State& _state)
    {
        const std::string strText = MakeWorldText();
        const auto uSize = static_cast<std::uint32_t>(strText.size());
        for (auto _ : _state)
        {
            // A new parser each pass, so its construction and its destruction at the end of the
            // pass are timed too.
            Engine::CAhsParser parser;
            Base::CBuffer data(strText.data(), uSize);
            Base::CStreamReader reader(&data);
            parser.Parse(reader, uSize);
            benchmark::DoNotOptimize(parser.GetRoot());
        }
        _state.SetItemsProcessed(_state.iterations() * s_iInstanceCount);
    }
    BENCHMARK(BM_WorldParseReference)->Unit(benchmark::kMillisecond);
}
