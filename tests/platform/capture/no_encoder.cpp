// Preloaded into the program, this stands in for an FFmpeg built without the encoders a video needs:
// every encoder lookup finds none.
extern "C" {
const void* avcodec_find_encoder_by_name(const char*) {
    return nullptr;
}
const void* avcodec_find_encoder(int) {
    return nullptr;
}
}
