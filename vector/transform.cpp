// The frame's world: every node places a copy of its body's mesh, and each
// placed vertex is turned and moved by its own node and then by every
// ancestor.
#include "vector/rotate.h"
#include "vector/vect_sys.h"

namespace {

// Children are placed first, then this node's own body is appended, and then everything from
// firstvertice onward is turned and moved. So a vertex gets its own node's transform first and
// then one more for each ancestor on the way back up the recursion.
void make_link(dword n) {
    const mainlink& l = links[n];
    // This is captured before the recursion so that the range below also covers the vertices every
    // descendant appended.
    const dword firstvertice = lastvertice;

    if (l.linkst != -1) {
        for (sdword c = 0; c < l.link_num; ++c) make_link(static_cast<dword>(l.linkst + c));
    }

    if (l.objectnum != -1) {
        const body& b = bodies[l.objectnum];
        for (dword k = 0; k < b.vertex_num; ++k) {
            const vertice& s = vertex[b.vertexst + k];
            const dword d = lastvertice + k;
            creat_v[d].x = s.x;
            creat_v[d].y = s.y;
            creat_v[d].z = s.z;
            // Normals are copied unrotated, with their angles set to zero. Each enclosing node
            // adds its angles below, and rotate_normals applies the sum later.
            const vertice& nv = normals[b.vertexst + k];
            normal_v[d].x = nv.x;
            normal_v[d].y = nv.y;
            normal_v[d].z = nv.z;
            normal_v[d].alpha = 0;
            normal_v[d].beta = 0;
            normal_v[d].gamma = 0;
            // Planar coordinates from body-space z and x, whole texels only.
            creat_vtx[d].textx = wadd(s.z, 8388608) & 0x00FF0000;
            creat_vtx[d].texty = wadd(s.x, 8388608) & 0x00FF0000;
        }
        for (dword j = 0; j < b.faces_num; ++j) {
            const face& s = faces[b.facesst + j];
            face& d = creat_f[lastface + j];
            // Body-local indices become indices into creat_v by adding the number of vertices
            // placed before this body.
            d.a = s.a + lastvertice;
            d.b = s.b + lastvertice;
            d.c = s.c + lastvertice;
            d.texture = l.texture;
            d.phong = l.phong;
        }
        lastface += b.faces_num;
        lastvertice += b.vertex_num;
    }

    // The angles wrap into one turn; 8192 units, masked as 8191, is a full circle.
    const dword alpha = static_cast<dword>(l.angx) & 8191;
    const dword beta = static_cast<dword>(l.angy) & 8191;
    const dword gamma = static_cast<dword>(l.angz) & 8191;
    for (dword i = firstvertice; i < lastvertice; ++i) {
        rotate_point(creat_v[i].x, creat_v[i].y, creat_v[i].z, alpha, beta, gamma);
        normal_v[i].alpha = wadd(normal_v[i].alpha, static_cast<sdword>(alpha));
        normal_v[i].beta = wadd(normal_v[i].beta, static_cast<sdword>(beta));
        normal_v[i].gamma = wadd(normal_v[i].gamma, static_cast<sdword>(gamma));
    }
    // Translation comes after rotation, so a node's own position is not turned by its own angles
    // but is turned by every ancestor's.
    for (dword i = firstvertice; i < lastvertice; ++i) {
        creat_v[i].x = wadd(creat_v[i].x, l.posx);
        creat_v[i].y = wadd(creat_v[i].y, l.posy);
        creat_v[i].z = wadd(creat_v[i].z, l.posz);
    }
}

}  // namespace

void make_world() {
    // The counters restart every frame, and only nodes 0..mainobjs-1 are walked as roots; any
    // other node is placed only as someone's child.
    lastvertice = 0;
    lastface = 0;
    for (dword n = 0; n < mainobjs; ++n) make_link(n);
}
