// PlayGamesEventHandler: receiver of Google Play Games' events (connection, score and achievement
// news). It installs no hooks; its events arrive with the services kit. Main thread only.
#pragma once

class PlayGamesEventHandler {};
