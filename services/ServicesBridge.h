// ServicesBridge: the one way from game code to the outside services. For now only the
// registration of the four event handlers exists; the handlers stay registered for the kit that
// will deliver their events. Main thread only. Depends on the handler classes.
#pragma once

class AdColonyEventHandler;
class ChartboostEventHandler;
class PlayGamesEventHandler;
class VungleEventHandler;

class ServicesBridge {
public:
    // The receivers of the services' events; a handler not registered is null.
    struct Listeners {
        AdColonyEventHandler* adColony = nullptr;
        ChartboostEventHandler* chartboost = nullptr;
        VungleEventHandler* vungle = nullptr;
        PlayGamesEventHandler* playGames = nullptr;
    };

    ServicesBridge() = delete;

    // The handlers must outlive the services (DataManager owns them for the whole process).
    static void setListenerForAllVideo(ChartboostEventHandler* chartboost,
                                       AdColonyEventHandler* adColony, VungleEventHandler* vungle,
                                       PlayGamesEventHandler* playGames);
    static const Listeners& listeners();

private:
    static Listeners& registered();
};
