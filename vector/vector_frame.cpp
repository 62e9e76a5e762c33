// One frame of the engine: the loaded object's animation, the per-frame
// copies of its links and vertices, the geometry and the face fill.
#include <cstring>

#include "vector/vect_sys.h"

void update_objects() {
    for (dword i = 0; i < allobj; ++i) {
        mainlink& l = prelinks[i];
        l.posx = wadd(l.posx, l.velox);
        l.posy = wadd(l.posy, l.veloy);
        l.posz = wadd(l.posz, l.veloz);
        l.angx = wadd(l.angx, l.angvelx);
        l.angy = wadd(l.angy, l.angvely);
        l.angz = wadd(l.angz, l.angvelz);
    }
}

void get_prelinks() { std::memcpy(links, prelinks, allobj * sizeof(mainlink)); }

void get_prevertex() { std::memcpy(vertex, prevertex, verticenum * sizeof(vertice)); }

void vector_geometry() {
    get_prelinks();
    get_prevertex();
    make_world();
    rotate_normals();
    make_envmap_coords();
    persp_conv();
    dis_not_visfaces();
    make_not_sorted();
    sort_vis_faces();
}

void draw_vector_frame() {
    clearpicbuff();
    vector_geometry();
    fillthem();
}
