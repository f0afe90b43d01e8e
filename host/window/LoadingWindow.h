#pragma once

class Host;

// frmLoading is loaded on its first use after an unload; its load handler
// shows the loading image, sized to the picture and shaped when asked.
void ShowLoadingWindow(Host& host);
void HideLoadingWindow(Host& host);
void UnloadLoadingWindow(Host& host);
