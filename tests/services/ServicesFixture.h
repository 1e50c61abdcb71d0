// ServicesFixture: each test gets a fresh RecordingKit behind the bridge, an empty memory store
// and fresh saved data, and leaves a kit without services, an empty queue and no clock seed.
#pragma once

#include "data/DataManager.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/store/memory/KeyValueStore.h"
#include "services/ServicesBridge.h"
#include "services/kit/RecordingKit.h"

#include <gtest/gtest.h>
#include <memory>

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto freshStore = std::make_unique<engine::memory::KeyValueStore>();
        store = freshStore.get();
        engine::KeyValueStore::install(std::move(freshStore));
        data->loadData();
        auto freshKit = std::make_unique<kit::RecordingKit>();
        kit = freshKit.get();
        ServicesBridge::installKit(std::move(freshKit));
        kit->clearRequests();
    }
    void TearDown() override {
        engine::MainThreadQueue::getInstance().runPending();
        ServicesBridge::installKit(nullptr);
        engine::KeyValueStore::install(nullptr);
        engine::Clock::reset();
    }

    const std::vector<std::string>& requests() const { return kit->requests(); }

    DataManager* data = DataManager::getInstance();
    engine::memory::KeyValueStore* store = nullptr;
    kit::RecordingKit* kit = nullptr;
};
