#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the editors and the about window, drawn at run time.
namespace EditorPictures {

// An envelope for the editors' mail buttons.
QIcon MailIcon();
// The about window's banner: the force curve of a jump on a blue sky, `width` × `height`.
QPixmap AboutBanner(int width, int height);
// The small force-platform emblem of the about window's lower left corner.
QPixmap PlatformEmblem(int size);

} // namespace EditorPictures
