#include "services/ServicesBridge.h"

void ServicesBridge::setListenerForAllVideo(ChartboostEventHandler* chartboost,
                                            AdColonyEventHandler* adColony,
                                            VungleEventHandler* vungle,
                                            PlayGamesEventHandler* playGames) {
    // The services learn their receivers in this order: AdColony, Chartboost, Vungle, Play Games.
    Listeners& listeners = registered();
    listeners.adColony = adColony;
    listeners.chartboost = chartboost;
    listeners.vungle = vungle;
    listeners.playGames = playGames;
}

const ServicesBridge::Listeners& ServicesBridge::listeners() {
    return registered();
}

ServicesBridge::Listeners& ServicesBridge::registered() {
    static Listeners listeners;
    return listeners;
}
