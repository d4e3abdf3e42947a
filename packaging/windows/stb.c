/* The stb decoders zemrik-import uses, compiled from libstb-dev's headers: on Linux they come
   compiled in Debian's libstb, which has no Windows build. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
